{
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [0.3, 0.9, 0.2, 1]}}]
}
