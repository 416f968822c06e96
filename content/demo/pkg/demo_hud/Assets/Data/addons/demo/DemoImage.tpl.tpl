{
  "name": "DemoImage",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 4}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo_image"}},
    {"type": "TextureNote", "fields": {"widgets": [{"ref": "image"}]}}
  ],
  "children": [
    {"name": "image", "layer": 11, "position": [0, 300, 0],
     "components": [{"type": "WimbHttpTexture", "fields": {
       "HttpUri": "snap/demo.png", "width": 100, "height": 60, "fixedAspect": true}}]}
  ]
}
