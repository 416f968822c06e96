{
  "name": "PS_GetFruitBox",
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [1, 1, 0.7, 1]}}]
}
