{
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [1, 0.92, 0.4, 1]}}],
  "children": [
    {"name": "Glow", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 1, 0.8, 0.6]}}]}
  ]
}
