{
  "name": "JuiceCupShape",
  "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "JUICECUP-0", "width": 20, "height": 20, "depth": 14}}]
}
