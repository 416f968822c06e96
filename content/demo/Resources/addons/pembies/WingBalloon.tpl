{
  "components": [
    {"type": "WingBalloonHandler"},
    {"type": "Animator", "fields": {"controller": {"asset": "addons/pembies/WingBalloonFlap"}}}
  ],
  "children": [
    {"name": "wing1", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "WING-BACK", "width": 24, "height": 24, "depth": 10}}]},
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-RED", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "wing0", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "WING-FRONT", "width": 24, "height": 24, "depth": 12}}]}
  ]
}
