{
  "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.8, 0.1, 0.1, 1]}}],
  "children": [
    {"name": "Drops", "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.5, 0, 0, 0.8]}}]}
  ]
}
