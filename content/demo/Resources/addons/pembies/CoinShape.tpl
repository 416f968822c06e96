{
  "name": "CoinShape",
  "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "COIN-GOLD-0", "width": 20, "height": 20, "depth": 14}}]
}
