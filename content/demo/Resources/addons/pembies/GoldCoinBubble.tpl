{
  "components": [{"type": "GoldBubbleHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-WATERBALLOON", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "key", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "COIN-GOLD-0", "width": 20, "height": 20, "depth": 13}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "COIN-GOLD-", "framesPerSecond": 12, "loop": true}}]}
  ]
}
