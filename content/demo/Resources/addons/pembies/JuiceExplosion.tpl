{
  "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 0.55, 0.2, 1]}}],
  "children": [
    {"name": "Drops", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 0.75, 0.35, 1]}}]}
  ]
}
