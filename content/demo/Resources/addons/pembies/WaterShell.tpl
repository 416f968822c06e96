{
  "components": [],
  "children": [
    {"name": "Shell", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-WATERBALLOON", "width": 64, "height": 64, "depth": 12}}]}
  ]
}
