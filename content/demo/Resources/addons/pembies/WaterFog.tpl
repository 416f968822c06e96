{
  "components": [{"type": "WaterBalloonHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "FOG", "width": 32, "height": 32, "depth": 11}}]}
  ]
}
