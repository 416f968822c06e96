{
  "name": "board_a",
  "components": [{"type": "AwakeNote", "fields": {"text": "demo_a board"}}],
  "children": [{"name": "row", "position": [0, 2]}]
}
