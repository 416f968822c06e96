{
  "components": [{"type": "GoldBubbleHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-JUICECUP", "width": 28, "height": 32, "depth": 11}}]},
    {"name": "key", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "JUICECUP-0", "width": 16, "height": 20, "depth": 13}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "JUICECUP-", "framesPerSecond": 12, "loop": true}}]}
  ]
}
