{
  "components": [{"type": "CloudBubbleHandler"}],
  "children": [
    {"name": "BBL", "active": false, "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-CLOUD", "width": 36, "height": 30, "depth": 11}}]}
  ]
}
