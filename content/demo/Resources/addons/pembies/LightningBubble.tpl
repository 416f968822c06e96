{
  "components": [{"type": "LightningBubbleHandler"}],
  "children": [
    {"name": "bubble", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-LIGHTNING", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "LIGHTNING-0", "width": 32, "height": 32, "depth": 14}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "LIGHTNING-", "framesPerSecond": 12, "loop": true}}]}
  ]
}
