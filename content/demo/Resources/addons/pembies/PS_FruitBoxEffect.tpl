{
  "name": "PS_FruitBoxEffect",
  "components": [{"type": "FruitBoxEffectHandler"}],
  "children": [
    {"name": "PACKBOX", "components": [{"type": "SpriteRenderer", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "FRUITBOX-0"}}]}
  ]
}
