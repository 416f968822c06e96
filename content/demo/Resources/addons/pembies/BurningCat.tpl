{
  "components": [{"type": "BurningBigHandler"}],
  "children": [
    {"name": "Fireball", "components": [
      {"type": "SpriteRenderer", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "FIREBALL-0"}},
      {"type": "Animator"},
      {"type": "Kestrel.SpriteAnim", "fields": {"m_DefaultAnim": {"asset": "SpritesList/fireball"}}}
    ]}
  ]
}
