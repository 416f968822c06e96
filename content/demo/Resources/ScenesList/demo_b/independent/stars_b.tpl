{
  "name": "stars_b",
  "components": [{"type": "AwakeNote", "fields": {"text": "demo_b stars"}}]
}
