{
  "name": "RainbowShape",
  "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "ITEM-RAINBOW", "width": 20, "height": 20, "depth": 14}}]
}
