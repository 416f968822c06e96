{
  "name": "demo",
  "components": [
    {"type": "AwakeNote", "fields": {"text": "demo template", "target": {"ref": "board/cannon"}}}
  ],
  "children": [
    {"name": "board", "layer": 5, "children": [
      {"name": "cannon", "position": [0, -4], "rotation": 90,
       "components": [{"type": "AwakeNote", "fields": {"text": "cannon", "target": {"ref": ""}}}]}
    ]},
    {"name": "hidden", "active": false,
     "components": [{"type": "AwakeNote", "fields": {"text": "hidden"}}]},
    {"name": "ui", "layer": 11,
     "components": [{"type": "UiRoot", "fields": {"activeHeight": 1280}}],
     "children": [
      {"name": "camera", "layer": 11,
       "components": [{"type": "EventCamera", "fields": {"cullingMask": 2048, "farClipPlane": 10}}]},
      {"name": "panel", "layer": 11,
       "components": [{"type": "UiPanel", "fields": {"depth": 1}}],
       "children": [
        {"name": "title", "layer": 11, "position": [0, 200],
         "components": [{"type": "UiLabel", "fields": {"text": "Tarvel", "font": {"asset": "ui/demo-font"},
                                                       "fontSize": 48, "width": 400, "height": 64, "depth": 2}}]},
        {"name": "button", "layer": 11, "position": [0, -200],
         "components": [
          {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "button",
                                          "width": 240, "height": 96, "depth": 1}},
          {"type": "BoxCollider", "fields": {"size": [240, 96, 0]}},
          {"type": "UiEventNote"}]}
      ]}
    ]}
  ]
}
