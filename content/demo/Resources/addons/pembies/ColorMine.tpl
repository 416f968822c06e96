{
  "components": [{"type": "ColorMineHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "COLOR-MINE-RED", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "GLOW", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "COLOR-MINE-GLOW", "width": 32, "height": 32, "depth": 14}}]}
  ]
}
