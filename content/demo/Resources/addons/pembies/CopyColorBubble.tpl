{
  "components": [{"type": "CopyBubbleHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-COPY", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "SHINE", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "SHINE-0", "width": 32, "height": 32, "depth": 13}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "SHINE-", "framesPerSecond": 12, "loop": false}}]},
    {"name": "Flow", "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"loop": true}}]}
  ]
}
