{
  "components": [{"type": "JuiceExplosionHandler", "fields": {"m_ColorCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}}],
  "children": [
    {"name": "Sparks", "components": [{"type": "SpriteRenderer"}]},
    {"name": "WaterDrops", "components": [{"type": "ParticleSystem", "fields": {"startColor": [1, 0.75, 0.35, 1]}}]}
  ]
}
