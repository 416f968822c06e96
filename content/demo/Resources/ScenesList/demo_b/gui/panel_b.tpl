{
  "name": "panel_b",
  "components": [{"type": "AwakeNote", "fields": {"text": "demo_b gui"}}],
  "children": [
    {"name": "title", "components": [{"type": "AwakeNote", "fields": {"text": "demo_b title"}}]}
  ]
}
