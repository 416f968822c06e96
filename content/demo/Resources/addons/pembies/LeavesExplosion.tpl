{
  "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.45, 0.8, 0.3, 1]}}],
  "children": [
    {"name": "Leaves", "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.3, 0.6, 0.2, 1]}}]}
  ]
}
