{
  "components": [{"type": "ItemBubbleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [1, 0.6, 0.2, 1]}}],
  "children": [
    {"name": "Shock", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 0.9, 0.6, 0.7]}}]}
  ]
}
