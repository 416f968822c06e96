{
  "components": [{"type": "BubbleWidget"}],
  "children": [
    {"name": "InSprite", "active": false,
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "width": 64, "height": 64, "depth": 10}}]},
    {"name": "BBL", "active": false,
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "width": 64, "height": 64, "depth": 11}}]},
    {"name": "BBL02", "active": false,
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "width": 64, "height": 64, "depth": 12}}]}
  ]
}
