{
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [1, 1, 1, 0.8]}}]
}
