{
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [0.62, 0.4, 0.2, 1]}}],
  "children": [
    {"name": "Splinters", "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.8, 0.58, 0.32, 1]}}]}
  ]
}
