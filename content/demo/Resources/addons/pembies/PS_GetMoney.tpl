{
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [0.4, 1, 0.4, 1]}}]
}
