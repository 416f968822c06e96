{
  "components": [{"type": "UiPanel", "fields": {"depth": 30}}],
  "children": [
    {"name": "drool", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-WATERBOMB", "width": 24, "height": 24, "depth": 30}}]}
  ]
}
