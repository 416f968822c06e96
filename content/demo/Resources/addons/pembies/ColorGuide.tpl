{
  "components": [{"type": "UiSprite", "fields": {"width": 20, "height": 20, "depth": 30}}]
}
