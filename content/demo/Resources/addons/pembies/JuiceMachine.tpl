{
  "name": "JuiceMachine",
  "components": [
    {"type": "JuiceMachine"},
    {"type": "BoxCollider", "fields": {"size": [80, 80, 0]}},
    {"type": "WimbScriptListener"}
  ],
  "children": [
    {"name": "juicer", "components": [{"type": "SpriteRenderer", "fields": {"atlas": {"asset": "ui/demo"}}}]}
  ]
}
