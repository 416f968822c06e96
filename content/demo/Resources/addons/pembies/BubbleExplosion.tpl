{
  "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.6, 0.85, 1, 1]}}],
  "children": [
    {"name": "Drops", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 1, 1, 0.8]}}]}
  ]
}
