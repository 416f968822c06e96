{
  "name": "RocketShape",
  "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "ITEM-ROCKET", "width": 20, "height": 20, "depth": 14}}]
}
