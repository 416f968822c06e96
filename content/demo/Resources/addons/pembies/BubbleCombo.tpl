{
  "components": [{"type": "BubbleComboHandler"}],
  "children": [
    {"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"text": "0", "font": {"asset": "ui/demo-font"}, "depth": 40}}]}
  ]
}
