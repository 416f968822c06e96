{
  "name": "board_b",
  "components": [{"type": "AwakeNote", "fields": {"text": "demo_b board"}}]
}
