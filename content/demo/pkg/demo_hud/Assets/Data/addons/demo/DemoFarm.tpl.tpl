{
  "name": "DemoFarm",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 6}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo_farm", "m_vars": [
      {"script": 10, "m_name": "u_juicer", "m_object": {"ref": "JUICER"}}
    ]}}
  ],
  "children": [
    {"name": "JUICER", "layer": 11, "position": [-240, -560],
     "components": [
       {"type": "UiSprite", "fields": {"width": 200, "height": 80, "depth": 2, "color": [1, 0.6, 0.1, 1]}},
       {"type": "BoxCollider", "fields": {"size": [200, 80, 0]}}
     ]}
  ]
}
