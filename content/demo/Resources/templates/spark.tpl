{
  "name": "spark",
  "components": [
    {"type": "GameIndexComponent", "fields": {"gameId": 7}}
  ],
  "children": [
    {"name": "glow", "position": [0, 1]}
  ]
}
