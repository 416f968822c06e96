{
  "name": "MoneyChanger",
  "components": [
    {"type": "UiPanel", "fields": {"depth": 20}},
    {"type": "MoneyChanger"}
  ],
  "children": [
    {"name": "TEXT",
     "components": [{"type": "UiLabel", "fields": {"text": "+0", "font": {"asset": "ui/demo-font"}, "width": 120, "height": 32, "depth": 2}}]}
  ]
}
