{
  "name": "DemoWidgetTweens",
  "layer": 11,
  "components": [{"type": "SoundNote"}],
  "children": [
    {"name": "mover", "layer": 11, "position": [-300, -40],
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                                     "width": 24, "height": 24, "depth": 3, "color": [0.2, 0.8, 0.4, 1]}}]},
    {"name": "spinner", "layer": 11, "position": [-300, -100],
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                                     "width": 30, "height": 10, "depth": 3, "color": [0.3, 0.5, 0.9, 1]}}]},
    {"name": "coins", "layer": 11, "position": [-300, -160]},
    {"name": "dummy", "layer": 11, "position": [-300, -220]},
    {"name": "flowbox", "layer": 11, "position": [-250, -300],
     "components": [{"type": "StretchedSticker", "fields": {"runOnlyOnce": true}}],
     "children": [
       {"name": "flow", "layer": 11,
        "components": [{"type": "BlockFlowHandler", "fields": {
          "topPosition": {"ref": "flowbox/flow/top"}, "bottomPosition": {"ref": "flowbox/flow/bottom"},
          "Container": {"ref": "flowbox"}}}],
        "children": [
          {"name": "top", "layer": 11, "position": [50.5, 25.5]},
          {"name": "bottom", "layer": 11, "position": [-50.5, -25.5]}
        ]}
     ]}
  ]
}
