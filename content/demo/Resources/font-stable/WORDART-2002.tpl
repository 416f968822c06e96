{
  "name": "WORDART-2002",
  "children": [
    {"name": "text"}
  ]
}
