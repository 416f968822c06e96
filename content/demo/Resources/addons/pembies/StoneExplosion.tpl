{
  "components": [{"type": "ParticleSystem", "fields": {"startColor": [0.55, 0.55, 0.58, 1]}}]
}
