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
     ]},
    {"name": "textures", "layer": 11,
     "components": [{"type": "TextureNote", "fields": {"widgets": [
       {"ref": "textures/sync"}, {"ref": "textures/async"}, {"ref": "textures/photo"}]}}],
     "children": [
       {"name": "box", "layer": 11,
        "components": [{"type": "StretchedSticker", "fields": {"runOnlyOnce": true}}]},
       {"name": "sync", "layer": 11, "position": [0, 20, 0],
        "components": [{"type": "WimbLazyTexture", "fields": {
          "fileUri": "ui/demo-sheet", "width": 32, "height": 32, "depth": 3}}]},
       {"name": "async", "layer": 11, "position": [50, 20, 0],
        "components": [{"type": "WimbLazyTexture", "fields": {
          "fileUri": "ui/demo-photo", "mAsync": true, "width": 24, "height": 24, "depth": 3}}]},
       {"name": "photo", "layer": 11, "position": [40, -30, 0],
        "components": [
          {"type": "WimbLazyTexture", "fields": {"fileUri": "ui/demo-sheet", "width": 40, "height": 20, "depth": 3}},
          {"type": "WimbPhotoFill", "fields": {
            "topPosition": {"ref": "textures/photo/right"}, "bottomPosition": {"ref": "textures/photo/left"},
            "Container": {"ref": "textures/box"}, "scalingInt": 1}}
        ],
        "children": [
          {"name": "right", "layer": 11, "position": [50.6, 0, 0]},
          {"name": "left", "layer": 11, "position": [-50.6, 0, 0]}
        ]}
     ]}
  ]
}
