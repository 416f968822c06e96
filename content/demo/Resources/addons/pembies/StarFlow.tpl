{
  "name": "StarFlow",
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [1, 0.95, 0.5, 1]}}]
}
