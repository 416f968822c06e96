{
  "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "width": 20, "height": 20, "depth": 30}}]
}
