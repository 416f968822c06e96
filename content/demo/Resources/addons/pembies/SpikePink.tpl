{
  "components": [{"type": "SpikePinkHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-SPIKE-PINK", "width": 32, "height": 32, "depth": 11}}]}
  ]
}
