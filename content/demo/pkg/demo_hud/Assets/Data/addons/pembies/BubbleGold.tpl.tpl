{
  "name": "BubbleGold",
  "layer": 11,
  "components": [
    {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                    "width": 20, "height": 20, "depth": 4, "color": [1, 0.85, 0.2, 1]}}
  ]
}
