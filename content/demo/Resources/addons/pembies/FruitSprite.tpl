{
  "components": [
    {"type": "JuiceParabolaHandler", "fields": {"m_ColorCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}},
    {"type": "SpriteRenderer"}
  ]
}
