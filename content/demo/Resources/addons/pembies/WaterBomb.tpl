{
  "components": [{"type": "WaterBalloonHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-WATERBOMB", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "Flow", "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"loop": true}}]}
  ]
}
