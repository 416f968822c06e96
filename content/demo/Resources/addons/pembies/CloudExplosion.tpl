{
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [0.95, 0.97, 1, 1]}}],
  "children": [
    {"name": "Puff", "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.8, 0.86, 0.95, 1]}}]}
  ]
}
