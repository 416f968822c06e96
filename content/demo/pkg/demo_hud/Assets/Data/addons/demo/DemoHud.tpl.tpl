{
  "name": "DemoHud",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 2}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo_hud"}}
  ],
  "children": [
    {"name": "sprite", "layer": 11,
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                                     "width": 200, "height": 100, "color": [1, 0, 0, 1]}}],
     "children": [
       {"name": "effect", "layer": 11,
        "components": [
          {"type": "SpriteRenderer", "fields": {"spriteName": "star",
                                                "sharedMaterials": [{"asset": "ui/demo-effect"}]}},
          {"type": "SortedBehavior", "fields": {"adjust": -1}},
          {"type": "SortingNote", "fields": {"sheet": "DEMO"}}
        ]}
     ]},
    {"name": "lazy", "layer": 11, "position": [-84, -34, 0],
     "components": [
       {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo-lazy"}, "spriteName": "badge",
                                       "width": 32, "height": 32, "depth": 1}},
       {"type": "LuaCSFrame", "fields": {"m_addon": "demo.hud"}}
     ]}
  ]
}
