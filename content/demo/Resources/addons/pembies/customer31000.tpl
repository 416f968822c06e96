{
  "name": "customer31000",
  "components": [
    {"type": "CustrlScript"},
    {"type": "SpriteRenderer", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot"}},
    {"type": "Animator"},
    {"type": "Kestrel.SpriteAnim"}
  ],
  "children": [
    {"name": "pic", "position": [0, 12], "components": [{"type": "SpriteRenderer"}]},
    {"name": "pointer", "position": [0, 30]}
  ]
}
