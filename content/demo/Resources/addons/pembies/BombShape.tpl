{
  "name": "BombShape",
  "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "ITEM-BOMB", "width": 20, "height": 20, "depth": 14}}]
}
