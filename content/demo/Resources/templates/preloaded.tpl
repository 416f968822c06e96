{
  "name": "preloaded",
  "children": [
    {"name": "mark", "position": [0, 2]}
  ]
}
