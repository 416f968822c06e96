{
  "name": "panel_a",
  "components": [{"type": "AwakeNote", "fields": {"text": "demo_a gui"}}]
}
