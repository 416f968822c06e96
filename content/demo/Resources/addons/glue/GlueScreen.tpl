{
  "name": "GlueScreen",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 1}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "glue"}}
  ]
}
