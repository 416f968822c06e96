{
  "children": [
    {"name": "Bubble", "children": [
      {"name": "Burst", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 1, 1, 1]}}]},
      {"name": "Glow", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 1, 1, 0.6]}}]}
    ]}
  ]
}
